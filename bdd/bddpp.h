// The BDD engine: nodes and handles (bdd/node.h), the manager with its
// operators, covers and renderers (bdd/manager.h), the prime-implicant tree
// (bdd/covers.h) and what the renderers share (bdd/render.h).
#ifndef KREVIN_BDDPP_H
#define KREVIN_BDDPP_H

#include "bdd/covers.h"
#include "bdd/manager.h"
#include "bdd/node.h"
#include "bdd/render.h"

#endif
