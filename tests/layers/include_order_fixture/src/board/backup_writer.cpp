// The board keeps records; the run that uses them is above it.
#  include "run/recorded_run.h"
