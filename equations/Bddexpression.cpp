// Placeholder: replaced by the equation network.
#include "equations/Bddexpression.h"
