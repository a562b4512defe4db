// The registry of transitions: every AnimateType value but Auto names a class
// registered in TClassRegistry<Effect>. Registration happens here only, in
// RegisterTransitions, which start-up (and every test program using
// transitions) calls once before the first play.
#pragma once

#include "effects/transitions/animatetype.h"
#include "effects/transitions/effect.h"

#include <memory>

// Registers the 53 transition classes under their AnimateType names.
// Idempotent: a second call changes nothing.
void RegisterTransitions();

// Whether Type is played by a transition class of its own: true for every
// value but Auto (which has no class).
bool HasOwnTransition(AnimateType Type);

// A new transition of Type. Raises EClassNotFound ("Class %s not found") for
// Auto and for any value without a registered class.
std::unique_ptr<Effect> CreateTransition(AnimateType Type);
