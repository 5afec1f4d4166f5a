#pragma once
// The four calls a component receives when it takes part in the match save. Each gets the save
// GUID of the SaveLoadEntity that delivers it.
#include <string>

namespace vostamar {

class ISaveLoad {
 public:
  virtual ~ISaveLoad() = default;
  virtual void OnBeforeMainLoadPass(const std::string& guid) { (void)guid; }
  virtual void OnLoad(const std::string& guid) { (void)guid; }
  virtual void OnAfterMainLoadPass(const std::string& guid) { (void)guid; }
  virtual void OnSave(const std::string& guid) { (void)guid; }
};

}  // namespace vostamar
