// The core is free of the toolkits.
#include <QString>
