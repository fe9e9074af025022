#pragma once

#include "objects/PriBase.h"

#include <memory>

// The one place where a kind code becomes an object: the template reader, the
// clipboard and undo all create objects here. Unknown kinds give null.
std::unique_ptr<TPriBase> CreateObjectByKind(int kind);
