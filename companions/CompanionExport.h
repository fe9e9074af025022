#pragma once

#define SORVELA_COMPANION extern "C" __attribute__((visibility("default")))
