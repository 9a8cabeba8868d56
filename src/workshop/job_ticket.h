#pragma once
// The job ticket that opens at the start of a workshop level: make, model, job, customer and date.
// While it is open the level's objects ignore the pointer; its button closes it and the skip tab
// slides in.

#include <array>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fb {
class SceneObject;
}

namespace fixbench {

class JobTicket : public fb::Component {
  public:
    struct SceneRefs {
        // The dimmer; child 0 the card, whose child 6 holds the five fields (make, model, job,
        // customer, date) as text labels.
        fb::Ref<fb::SceneObject> panel;
    };
    SceneRefs refs;

    // The model name of each phone, by phone template number; the phone templates take their
    // names from here. The ticket's model field follows the phone on the bench, not the saved
    // name index (which the level still stores as before).
    static constexpr std::array<const char*, 15> kModelNames = {
        "Vela 3",   "Orbit S",    "Kestrel Mini", "Lumen 5",   "Tarn X",
        "Wren 2",   "Strata Pro", "Ember 7",      "Quill Neo", "Bramble 9",
        "Lark One", "Lark Slate", "Lark Dune",    "Lark Dusk", "Lark Fern"};
    static constexpr std::array<const char*, 10> kFirstNames = {
        "Karen", "Isabell", "Rose", "Jasmine", "Allison", "Jim", "Henry", "Bob", "Terry", "Rock"};
    static constexpr std::array<const char*, 10> kLastNames = {
        "Wayne", "Howard", "Bogard", "Cranell", "Kent", "Tennyson", "Stark", "Corleone", "Isabish", "Shelby"};

    // Writes the level's make, model, job, a random customer and today's date.
    void fill();
    // Pops the ticket in.
    void open();
    // The ticket's button: the card shrinks away, then `closed`.
    void close();
    void closed();
};

}  // namespace fixbench
