#pragma once
// STUB: pointer events on colliders. Replaced by the input module.
namespace fb {
class Engine;
class PointerRouter {
public:
    explicit PointerRouter(Engine& engine) : engine_(engine) {}
    // Step 3 of the frame.
    void dispatch() {}
private:
    Engine& engine_;
};
}  // namespace fb
