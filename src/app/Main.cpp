#include "engine/core/Runtime.h"
int main() {
    Engine::Runtime runtime;
    for (int i = 0; i < 10; ++i) runtime.Frame(1.f / 60);
    return 0;
}
