// The registry of transitions: every AnimateType value but Auto names a class
// registered in TClassRegistry<Effect>. Registration happens here only, in
// RegisterTransitions, which start-up (and every test program using
// transitions) calls once before the first play.
#pragma once

#include "effects/animatetype.h"
#include "effects/effect.h"

#include <memory>

// Registers the 53 transition classes under their AnimateType names.
// Idempotent: a second call changes nothing.
void RegisterTransitions();

// Whether Type is played by a transition class of its own. The twelve
// transition families (move in, continuous scroll, wipe, laser, curtains,
// blinds, page turning, scallops, interspersed strips, rolling blind, box,
// rhombus) are not built yet: their values are registered with the immediate
// display (Animator01) so that they play, and answer false here until then.
// Auto answers false (it has no class).
bool HasOwnTransition(AnimateType Type);

// A new transition of Type. Raises EClassNotFound ("Class %s not found") for
// Auto and for any value without a registered class.
std::unique_ptr<Effect> CreateTransition(AnimateType Type);
