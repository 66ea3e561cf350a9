// A look of the include check's tree; it may include the engine below it.
#include "engine/uses_a_look.h"
