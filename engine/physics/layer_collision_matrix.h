#pragma once
// Which layer pairs collide and raise contact events: a process-wide setting, like the layer
// names (engine/content/layer_mask.h). Every pair collides until told otherwise.

namespace eng {

class LayerCollisionMatrix {
 public:
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  /// Bit mask of the layers `layer` collides with.
  static int CollisionMask(int layer);
  /// Increases on every change, so worlds know to re-filter their pairs.
  static unsigned version();
  static void Reset();
};

}  // namespace eng
