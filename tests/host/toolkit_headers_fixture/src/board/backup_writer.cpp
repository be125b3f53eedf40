#include <newt.h>
