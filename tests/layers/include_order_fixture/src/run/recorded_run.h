#include "progress/run_sequence.h"
