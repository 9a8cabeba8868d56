#pragma once
// STUB: audio. Replaced by the audio module.
namespace fb {
class Engine;
class AudioSystem {
public:
    explicit AudioSystem(Engine& engine) : engine_(engine) {}
    void update() {}
private:
    Engine& engine_;
};
}  // namespace fb
