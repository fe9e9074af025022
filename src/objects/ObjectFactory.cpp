#include "objects/ObjectFactory.h"

std::unique_ptr<TPriBase> CreateObjectByKind(int kind) {
    switch (kind) {
    default:
        return nullptr;
    }
}
