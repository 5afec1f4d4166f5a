#pragma once
// Configuration assets: authored data shared between scenes (weapons, perks, levels, waves ...).
//
// An asset file names its type ({"type": "EquippableWeapon", "fields": {...}}), so a field of a
// base type can hold any registered subclass. Each file is loaded once and shared: fields hold
// assets as std::shared_ptr<T>, and UnloadUnusedAssets drops the ones nothing else holds.
// Formats registered with TypeRegistry::FileAsset (sounds) are assets too, read from their own
// files; "<path>#<name>" names a part of an asset (FindSubAsset).
#include <memory>
#include <string>

#include "engine/core/object.h"

namespace eng {

class Asset : public Object {
 public:
  /// Path under content/ this asset was loaded from (empty for assets made in code).
  const std::string& path() const { return path_; }
  void SetPath(std::string path) { path_ = std::move(path); }

  /// Called once its fields are read (and every asset it refers to is loaded).
  virtual void OnLoaded() {}

  /// A named part of this asset that fields may refer to on their own, as "<path>#<name>" (a
  /// group of an audio mixer, say); null when there is none of that name.
  virtual std::shared_ptr<Asset> FindSubAsset(const std::string& name) {
    (void)name;
    return nullptr;
  }

 private:
  std::string path_;
};

}  // namespace eng
