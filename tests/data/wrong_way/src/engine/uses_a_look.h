// A tree for the include check: an engine header that includes a look, one layer up.
#include "framework/params.h"
#include "looks/some_look.h"
