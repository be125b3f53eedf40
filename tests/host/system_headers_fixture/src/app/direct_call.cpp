// A file of the program that calls the host directly.
#include <string>
#  include <sys/stat.h>
