#pragma once
// STUB: platform services. Replaced by the services module.
namespace fb {
class Engine;
class Services {
public:
    explicit Services(Engine& engine) : engine_(engine) {}
private:
    Engine& engine_;
};
}  // namespace fb
