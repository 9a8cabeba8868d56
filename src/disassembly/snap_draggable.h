#pragma once
// A part that snaps between two holders while it is held: under its destination while the two are
// near on screen, under its resting holder otherwise. A holder's child 0 is what lies at that place
// (shown once the part has been moved there), its child 1 a marker that grows while a part is held.
//
// The part movers build on it; each asks its own question before a press may take the part.

#include "disassembly/draggable.h"

namespace fixbench {

class DisassemblyManager;
class Piece;

class SnapDraggable : public Draggable {
  public:
    fb::Ref<fb::SceneObject> restHolder;   // where the part rests
    fb::Ref<fb::SceneObject> destination;  // where it is taken to
    float heldScale = 0.8f;                // its uniform local scale while held
    float snapRadius = 500.0f;             // in screen distance
    float distance = 0;                    // to the destination, as last measured

    static constexpr int kPlaced = 0;  // a holder's child: what lies there
    static constexpr int kMarker = 1;  // a holder's child: the marker

    void start() override;
    void drag(const fb::Ray& ray, float distance) override;
    // The snap step, after each follow step.
    virtual void snap();

    // A release counts as near when the last measured distance is below the radius.
    bool near() const { return distance < snapRadius; }

  protected:
    // Back under the resting holder as its first child, at full scale.
    void putBack();
    static fb::SceneObject* placed(const fb::Ref<fb::SceneObject>& holder);
    static void growMarker(const fb::Ref<fb::SceneObject>& holder, float seconds);
    static void shrinkMarker(const fb::Ref<fb::SceneObject>& holder, float seconds);

    fb::Ref<DisassemblyManager> manager_;
    // A refused press: its drags and its release do nothing.
    bool refused_ = false;
};

}  // namespace fixbench
