// The name a synchronous-language target gives its node or module.
#ifndef KREVIN_MODULE_NAME_H
#define KREVIN_MODULE_NAME_H

#include "base/Stringpp.h"

// A directory in the base name places the files; it is no part of the name.
inline String module_last_component(const String& base)
{
  String::size_type slash = base.rfind('/');
  return slash == String::npos ? base : base.substr(slash + 1);
}

#endif
