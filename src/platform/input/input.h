#pragma once
// STUB: input. Replaced by the input module.
namespace fb {
class Engine;
class Input {
public:
    explicit Input(Engine& engine) : engine_(engine) {}
    // Step 1 of the frame: take the events of the source since the last frame.
    void beginFrame() {}
private:
    Engine& engine_;
};
}  // namespace fb
