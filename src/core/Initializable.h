#pragma once
// A part above the model that the start-up routine initialises at its own step.
namespace Plushko {

class Initializable {
public:
    virtual void Init() = 0;

protected:
    ~Initializable() = default;
};

} // namespace Plushko
