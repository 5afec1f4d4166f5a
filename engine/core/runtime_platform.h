#pragma once
// The platform the game runs on, for content that is switched per platform.
namespace eng {

enum class RuntimePlatform { Linux = 0, Windows = 1, MacOS = 2, Android = 3, IOS = 4 };

/// The platform of this build (a test may pretend another).
inline RuntimePlatform& CurrentPlatformSlot() {
#if defined(__ANDROID__)
  static RuntimePlatform p = RuntimePlatform::Android;
#elif defined(__APPLE__)
  static RuntimePlatform p = RuntimePlatform::MacOS;
#elif defined(_WIN32)
  static RuntimePlatform p = RuntimePlatform::Windows;
#else
  static RuntimePlatform p = RuntimePlatform::Linux;
#endif
  return p;
}
inline RuntimePlatform CurrentPlatform() { return CurrentPlatformSlot(); }
inline void SetPlatformForTesting(RuntimePlatform p) { CurrentPlatformSlot() = p; }

}  // namespace eng
