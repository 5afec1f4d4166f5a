/*
 * Settles which copy of the profile wins, the cloud's or the local one. Start waits for the cloud
 * data and then runs the start-up check, or falls back to the local file; SaveToCloud loads the
 * cloud again before it uploads and gives way to a newer copy. Both wait on loadCompleted through
 * the one connection pending_.
 */
#include "core/save_load/cloud_save_manager.h"

#include "core/save_load/save_load_manager.h"
#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "engine/platform/cloud_save.h"
#include "platform/debug/debug_controller.h"

namespace vostamar {

void CloudSaveManager::Describe(eng::Fields<CloudSaveManager>& f) {
  f.Field("saveLoadManager", &CloudSaveManager::saveLoadManager);
}

void CloudSaveManager::DeclareVariables() {
  eng::CloudSave& cloud = eng::CloudSave::Instance();
  cloud.Declare("VostaSave", std::string());
  cloud.Declare("PerkLevel", 0);
  cloud.Declare("PerkXP", 0);
}

void CloudSaveManager::Awake() { DeclareVariables(); }

// The start-up check runs when the cloud data has been loaded; a failed load keeps the local file.
void CloudSaveManager::Start() {
  // With a test profile the cloud copy is neither read nor written.
  if (!DebugController::SaveTheGame()) {
    LoadLocalData();
    return;
  }
  eng::CloudSave& cloud = eng::CloudSave::Instance();
  // Connected before Load is called, so that a completion reported at once is not missed.
  pending_ = cloud.loadCompleted.Connect(this, [this](bool success) {
    pending_.Disconnect();
    if (success)
      CheckSaveOnStart();
    else
      LoadLocalData();
  });
  cloud.Load();
}

void CloudSaveManager::CheckSaveOnStart() {
  if (SaveLoadManager* s = saveLoadManager.get())
    s->CheckSaveOnStart(eng::CloudSave::Instance().GetString("VostaSave"));
}

void CloudSaveManager::LoadLocalData() {
  // A profile that is already loaded is left alone, so the file does not replace what memory
  // holds.
  if (SaveLoadManager* s = saveLoadManager.get(); s && !s->IsLoaded) s->LoadGame(false);
}

void CloudSaveManager::SaveToCloud(const std::string& data, int perkLevel, int perkXP,
                                   int eternalTrialsScore) {
  eng::CloudSave& cloud = eng::CloudSave::Instance();
  pending_ = cloud.loadCompleted.Connect(
      this, [this, data, perkLevel, perkXP, eternalTrialsScore](bool success) {
        pending_.Disconnect();
        // Without a fresh look at the cloud nothing is uploaded, since that could overwrite a copy
        // that is further ahead.
        if (!success) return;
        eng::CloudSave& c = eng::CloudSave::Instance();
        const std::string cloudText = c.GetString("VostaSave");
        const int cloudScore = SaveLoadManager::ReadEternalTrialsScore(cloudText);
        // The cloud's values go first, the local ones second. An empty cloud text is not taken
        // even when its numbers are ahead; the upload below then replaces it.
        if (SaveLoadManager::IsCloudSaveNewer(c.GetInt("PerkLevel"), c.GetInt("PerkXP"), cloudScore,
                                              perkLevel, perkXP, eternalTrialsScore) &&
            !cloudText.empty()) {
          if (SaveLoadManager* s = saveLoadManager.get()) s->TakeFromCloud(cloudText);
          return;
        }
        c.SetInt("PerkLevel", perkLevel);
        c.SetInt("PerkXP", perkXP);
        c.SetString("VostaSave", data);
        c.Save();
      });
  cloud.Load();
}

}  // namespace vostamar
