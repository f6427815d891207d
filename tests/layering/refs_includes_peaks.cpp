// Must not build: the references sit below the finder that will use them.
#include "peaks/line_finder.h"
