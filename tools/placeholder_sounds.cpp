// placeholder_sounds: renders a short synthesised stand-in for every clip of the sound set and for
// the music and ambience loops into a content folder, so the game is never silent for want of
// recordings. Each sound is made from its name (a seed) and its kind (a recipe), so every clip is
// distinct and the same sounds come out of every run.
//
//   build/release/tools/placeholder_sounds content/audio
//
// Writes <out>/sfx/<field>.ogg (one per clip field of the sound set, and <field>_2.ogg, the second
// variant of each set field), <out>/music/<name>.ogg and <out>/ambience/<name>.ogg: mono,
// 22050 Hz, Vorbis.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace {

// Samples per second of every buffer in this tool: a length in seconds times kRate gives its
// sample count, phase steps are divided by it, and Write hands it on with the samples. A 0.2 s
// sound is 4410 samples.
constexpr int kRate = 22050;
constexpr float kPi = 3.14159265f;
constexpr float kSfxQuality = 0.1f;   ///< Vorbis quality of the short sounds.
constexpr float kLoopQuality = 0.2f;  ///< Vorbis quality of the loops.

// Selects the recipe in Render's switch, which fixes the ranges of length and pitch, the waveform
// and the filter. A new kind needs a case there, since without one the buffer stays empty.
enum class Kind {
  Ui,        ///< short blips
  Coin,      ///< bright two-note chime
  Build,     ///< thud with a rising chord
  Step,      ///< soft noise thump
  Roll,      ///< rumbling noise
  Fly,       ///< wing flutter
  Swing,     ///< swept noise swish
  Shot,      ///< click and falling tone
  Bite,      ///< two quick snaps
  Magic,     ///< shimmering rising tone
  Damage,    ///< short harsh buzz
  Death,     ///< long falling tone
  Boss,      ///< low growl
  Jingle,    ///< a few notes of an arpeggio
  Wardrobe,  ///< soft bell
};

/// Clips a set field of the sound set has (its variants); a single-clip field has one.
constexpr int kSet = 2;

// The field serves both as the output file name and as the random seed, so renaming a clip also
// changes how it sounds.
struct Clip {
  const char* field;
  Kind kind;
  int variants = 1;  ///< Files: <field>.ogg, then <field>_2.ogg ...
};

// Every clip field of the sound set, in its order.
const Clip kSoundSet[] = {
    {"nightSurvived", Kind::Jingle},
    {"buildingRepair", Kind::Build},
    {"coinslotFill", Kind::Coin},
    {"lastCoinslotFill", Kind::Coin},
    {"coinslotInteractionStart", Kind::Ui},
    {"payBackground", Kind::Magic},
    {"buildingBuild", Kind::Build},
    {"buildingUpgrade", Kind::Build},
    {"towerShot", Kind::Shot, kSet},
    {"ballistaShot", Kind::Shot, kSet},
    {"enemySpawn", Kind::Boss},
    {"defaultOnFootStep", Kind::Step, kSet},
    {"giantStep", Kind::Step, kSet},
    {"flyingSmall", Kind::Fly, kSet},
    {"flyingBig", Kind::Fly, kSet},
    {"flyingWizzard", Kind::Fly, kSet},
    {"siegeRoll", Kind::Roll, kSet},
    {"racerRoll", Kind::Roll, kSet},
    {"squishyBounce", Kind::Step, kSet},
    {"exploderRoll", Kind::Roll, kSet},
    {"monsterRiderGallop", Kind::Step, kSet},
    {"slimeStep", Kind::Step, kSet},
    {"windboatFly", Kind::Fly, kSet},
    {"steamCastle", Kind::Roll, kSet},
    {"firestorm", Kind::Roll, kSet},
    {"defaultSwordAttack", Kind::Swing, kSet},
    {"flailAttack", Kind::Swing, kSet},
    {"pointySpearAttack", Kind::Swing, kSet},
    {"massiveBluntAttack", Kind::Swing, kSet},
    {"flyerSpit", Kind::Shot, kSet},
    {"flatbowShot", Kind::Shot, kSet},
    {"crossbowShow", Kind::Shot, kSet},
    {"catapultShot", Kind::Shot, kSet},
    {"ram", Kind::Build, kSet},
    {"racerBite", Kind::Bite, kSet},
    {"hunterlingBite", Kind::Bite, kSet},
    {"slimeSpit", Kind::Shot, kSet},
    {"spiderBite", Kind::Bite, kSet},
    {"fireSpit", Kind::Shot, kSet},
    {"healingProjectile", Kind::Magic, kSet},
    {"flyingWizardCast", Kind::Magic, kSet},
    {"windboatShot", Kind::Shot, kSet},
    {"heavyMechanicalHit", Kind::Build, kSet},
    {"defaultHumanoidOnFootDamage", Kind::Damage, kSet},
    {"bigOrganicDamage", Kind::Damage, kSet},
    {"smallOrganicDamage", Kind::Damage, kSet},
    {"siegeDamage", Kind::Damage, kSet},
    {"defaultHumanoidOnFootDeath", Kind::Death, kSet},
    {"bigOrganicDeath", Kind::Death, kSet},
    {"siegeDeath", Kind::Death, kSet},
    {"exploderDeath", Kind::Death, kSet},
    {"unitBuildingCollpse", Kind::Death, kSet},
    {"eismolochAppear", Kind::Boss, kSet},
    {"eismolochSpawnUnits", Kind::Boss, kSet},
    {"eismolochScream", Kind::Boss, kSet},
    {"playerSword", Kind::Swing, kSet},
    {"playerSwordBigHit", Kind::Swing, kSet},
    {"playerBow", Kind::Shot, kSet},
    {"playerBowStab", Kind::Bite, kSet},
    {"playerBowStabMiss", Kind::Swing, kSet},
    {"playerCantUseActiveAbility", Kind::Ui, kSet},
    {"assasinsTrainingWeaponTimedPerfectly", Kind::Coin, kSet},
    {"activeAbilityCooldownReadyToUse", Kind::Ui, kSet},
    {"playerSpear", Kind::Swing, kSet},
    {"playerLightningWand", Kind::Magic, kSet},
    {"playerLightningWandActiveAbility", Kind::Magic, kSet},
    {"playerShadowCodex", Kind::Magic, kSet},
    {"playerFalchion", Kind::Swing, kSet},
    {"playerTrapPlace", Kind::Build, kSet},
    {"playerTrapHit", Kind::Bite, kSet},
    {"playerPotionThrow", Kind::Swing, kSet},
    {"playerPotionHit", Kind::Damage, kSet},
    {"playerPotionActive", Kind::Magic, kSet},
    {"playerAxeHit", Kind::Swing, kSet},
    {"playerAxeActive", Kind::Magic, kSet},
    {"playerBloodwandHit", Kind::Magic, kSet},
    {"playerBloodwandActive", Kind::Magic, kSet},
    {"playerDeath", Kind::Death, kSet},
    {"playerDamage", Kind::Damage, kSet},
    {"playerRevive", Kind::Jingle},
    {"addedUnitToCommanding", Kind::Ui, kSet},
    {"placeCommandingUnits", Kind::Ui, kSet},
    {"holdPosition", Kind::Ui, kSet},
    {"catapultImpact", Kind::Build, kSet},
    {"buttonSelect", Kind::Ui, kSet},
    {"buttonApply", Kind::Ui, kSet},
    {"buttonApplyHero", Kind::Ui, kSet},
    {"coinCollect", Kind::Coin, kSet},
    {"nightCallStart", Kind::Jingle},
    {"nightCallComplete", Kind::Jingle},
    {"victory", Kind::Jingle},
    {"defeat", Kind::Death},
    {"pointLockInMinor", Kind::Coin},
    {"pointLockInMajor", Kind::Coin},
    {"pointScreenBuildA", Kind::Ui},
    {"pointScreenBuildB", Kind::Ui},
    {"pointScreenBuildC", Kind::Ui},
    {"pointFillStart", Kind::Ui},
    {"pointFill", Kind::Coin},
    {"newHighscore", Kind::Jingle},
    {"levelUp", Kind::Jingle},
    {"showWaveCount", Kind::Jingle},
    {"closeWaveCount", Kind::Ui},
    {"showTooltip", Kind::Ui},
    {"wardrobeClose", Kind::Wardrobe, kSet},
    {"wardrobeOpen", Kind::Wardrobe, kSet},
    {"wardrobeEquipCrown", Kind::Wardrobe, kSet},
    {"wardrobeEquipArmour", Kind::Wardrobe, kSet},
    {"wardrobeEquipCape", Kind::Wardrobe, kSet},
    {"wardrobeEquipLocked", Kind::Ui, kSet},
    {"wardrobeHover", Kind::Ui, kSet},
    {"wardrobeCog", Kind::Build},
};

/// A small deterministic generator (xorshift32) seeded from a name.
struct Noise {
  // Must never be zero; see the constructor.
  uint32_t state;
  // Hashes the seed's bytes by xor then multiply, in the manner of FNV-1a, relying on unsigned
  // wrap-around. Equal names therefore give equal streams on every run.
  explicit Noise(const std::string& seed) : state(2166136261u) {
    for (unsigned char c : seed) state = (state ^ c) * 16777619u;
    // Shifts and xors turn a zero state into zero again, so Next would return 0 for ever.
    if (!state) state = 1;
  }
  // Advances the state and returns it whole. Changing the shifts or their order changes every
  // sound that is made from a seed.
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  // Dropping the low 8 bits leaves 24, which a float holds exactly, so the largest result is
  // 16777215/16777216 and never rounds up to 1. Callers that floor or index by the result depend
  // on that.
  float Uniform() { return float(Next() >> 8) / float(1u << 24); }  ///< [0, 1)
  float Signed() { return Uniform() * 2 - 1; }                      ///< [-1, 1)
};

// Equal temperament: 12 steps double the frequency and negative steps lower it, so Semitones(440,
// -7) is about 293.7 Hz.
float Semitones(float base, float n) { return base * std::pow(2.f, n / 12.f); }

/// Exponential decay envelope with a short attack (no click at either end).
float Envelope(float t, float length, float attack, float decay) {
  // Silence outside the note lets callers pass a time that has run past its end, as the bites and
  // the ambience chirps do.
  if (t < 0 || t >= length) return 0;
  // An attack of zero starts at full level and avoids dividing by zero.
  float a = attack > 0 ? std::min(1.f, t / attack) : 1.f;
  // The exponential never reaches zero by itself, so the last 10 ms fade linearly: with a length
  // of 0.08, t = 0.075 gives 0.5.
  float release = std::min(1.f, (length - t) / 0.01f);
  return a * std::exp(-t / decay) * release;
}

/// A one-pole low-pass in place.
void LowPass(std::vector<float>& s, float cutoffHz, bool circular = false) {
  // Share of the gap to the input that each sample closes. At 3000 Hz it is about 0.57; a lower
  // cutoff brings it nearer to 0 and smooths more.
  float k = 1 - std::exp(-2 * kPi * cutoffHz / kRate);
  float y = 0;
  if (circular)  // settle on the tail first, so the loop joins without a step
    for (float v : s) y += k * (v - y);
  // The running value is updated first and then stored, so the pass has to go from front to back.
  for (float& v : s) v = y += k * (v - y);
}

// Scales the buffer so that its largest absolute sample equals `peak`. It runs last in each
// generator, because mixing can exceed 1 and filtering lowers the level. A silent or empty buffer
// is left alone, which avoids dividing by zero.
void Normalize(std::vector<float>& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::fabs(v));
  if (m > 0)
    for (float& v : s) v *= peak / m;
}

/// One variant of a clip; variant 1 is seeded by the field name alone.
std::vector<float> Render(const Clip& c, int variant) {
  // The second variant of towerShot is seeded with "towerShot 2". Draws are taken in a fixed
  // order, first the two picks and then whatever the recipe needs, so an extra draw placed earlier
  // changes everything after it.
  Noise rng(variant == 1 ? std::string(c.field)
                         : std::string(c.field) + " " + std::to_string(variant));
  // Each field takes its own pitch and length within its kind's range.
  float pick = rng.Uniform(), pick2 = rng.Uniform();
  float len = 0.2f;
  std::vector<float> s;
  // Sets the length and the zeroed buffer together. Each recipe calls it first, since the loops
  // read both `s` and `len`; 0.5 s gives 11025 samples.
  auto alloc = [&](float seconds) {
    len = seconds;
    s.assign(size_t(seconds * kRate), 0.f);
  };
  // Time is computed from the index rather than summed, so rounding errors do not pile up.
  auto t = [](size_t i) { return float(i) / kRate; };
  switch (c.kind) {
    case Kind::Ui: {
      alloc(0.08f + 0.07f * pick);
      // Flooring keeps the pitch on whole semitones, 0 to 11 above 660 Hz: a pick of 0.5 gives 6
      // steps, about 933 Hz.
      float f = Semitones(660, std::floor(pick2 * 12));
      for (size_t i = 0; i < s.size(); ++i)
        s[i] = std::sin(2 * kPi * f * t(i)) * Envelope(t(i), len, 0.003f, 0.05f);
      break;
    }
    case Kind::Coin: {
      alloc(0.25f + 0.15f * pick);
      float f = Semitones(988, std::floor(pick2 * 7));
      for (size_t i = 0; i < s.size(); ++i) {
        // The second note begins after 60 ms and lies about five semitones higher, a perfect
        // fourth.
        float ft = t(i) < 0.06f ? f : f * 1.335f;
        // Restarting the envelope's time gives the second note its own attack.
        float tt = t(i) < 0.06f ? t(i) : t(i) - 0.06f;
        s[i] = (std::sin(2 * kPi * ft * t(i)) + 0.3f * std::sin(4 * kPi * ft * t(i))) *
               Envelope(tt, len, 0.002f, 0.08f);
      }
      break;
    }
    case Kind::Build: {
      alloc(0.35f + 0.25f * pick);
      float f = Semitones(110, std::floor(pick2 * 10));
      for (size_t i = 0; i < s.size(); ++i) {
        // The noise dies away with a 30 ms decay while the chord below takes 150 ms, so the hit is
        // heard first and the notes ring on after it.
        float thud = rng.Signed() * Envelope(t(i), len, 0.001f, 0.03f);
        float chord = 0;
        // Root, major third and fifth, an octave above f. The factor on t bends the pitch upwards:
        // the phase grows with t + 0.2t², so the frequency is scaled by 1 + 0.4t, which is 20%
        // higher at 0.5 s.
        for (float n : {0.f, 4.f, 7.f})
          chord += std::sin(2 * kPi * Semitones(f * 2, n) * t(i) * (1 + 0.2f * t(i)));
        s[i] = thud + 0.3f * chord * Envelope(t(i), len, 0.02f, 0.15f);
      }
      LowPass(s, 3000);
      break;
    }
    case Kind::Step: {
      alloc(0.1f + 0.1f * pick);
      // The same pick drives decay and cutoff together, from a short dull step (25 ms, 300 Hz) to
      // a longer, brighter one (nearly 55 ms, 1200 Hz).
      for (size_t i = 0; i < s.size(); ++i)
        s[i] = rng.Signed() * Envelope(t(i), len, 0.002f, 0.025f + 0.03f * pick2);
      LowPass(s, 300 + 900 * pick2);
      break;
    }
    case Kind::Roll: {
      alloc(0.5f + 0.3f * pick);
      float wobble = 6 + 10 * pick2;
      // The modulation swings between 0.2 and 1, so the rumble pulses without dropping out.
      for (size_t i = 0; i < s.size(); ++i)
        s[i] = rng.Signed() * (0.6f + 0.4f * std::sin(2 * kPi * wobble * t(i))) *
               Envelope(t(i), len, 0.05f, 1.f);
      LowPass(s, 200 + 500 * pick);
      break;
    }
    case Kind::Fly: {
      alloc(0.3f + 0.2f * pick);
      // Beats per second, 12 to 32. The absolute value folds each half wave into a beat of its
      // own, hence kPi and not 2 * kPi below, and the cube narrows the beats into separate flaps.
      float flap = 12 + 20 * pick2;
      for (size_t i = 0; i < s.size(); ++i)
        s[i] = rng.Signed() * std::pow(std::fabs(std::sin(kPi * flap * t(i))), 3.f) *
               Envelope(t(i), len, 0.01f, 0.5f);
      LowPass(s, 900 + 1500 * pick);
      break;
    }
    case Kind::Swing: {
      alloc(0.15f + 0.12f * pick);
      std::vector<float> n(s.size());
      for (auto& v : n) v = rng.Signed();
      // The filter is written out here because its cutoff moves with every sample, while LowPass
      // takes one fixed cutoff.
      float y = 0;
      for (size_t i = 0; i < s.size(); ++i) {
        // Starts at 400 Hz and climbs by 2500 to 7500 Hz, depending on the pick.
        float cutoff = 400 + 5000 * (t(i) / len) * (0.5f + pick2);  // sweeping up
        float k = 1 - std::exp(-2 * kPi * cutoff / kRate);
        y += k * (n[i] - y);
        // Half a sine over the whole length fades the swish in and out, in place of Envelope.
        s[i] = y * std::sin(kPi * t(i) / len);
      }
      break;
    }
    case Kind::Shot: {
      alloc(0.18f + 0.15f * pick);
      float f = Semitones(440, std::floor(pick2 * 14) - 7);
      float phase = 0;
      for (size_t i = 0; i < s.size(); ++i) {
        // The frequency changes as the sound plays, so the phase is summed step by step;
        // multiplying the current frequency by t would bend the pitch too far. It falls to 40% of
        // f, for example from 440 to 176 Hz.
        phase += 2 * kPi * f * (1 - 0.6f * t(i) / len) / kRate;
        float click = t(i) < 0.006f ? rng.Signed() : 0.f;
        s[i] = click + 0.6f * std::sin(phase) * Envelope(t(i), len, 0.001f, 0.06f);
      }
      break;
    }
    case Kind::Bite: {
      alloc(0.16f + 0.06f * pick);
      for (size_t i = 0; i < s.size(); ++i) {
        // Folding the time restarts the envelope every 70 to 90 ms, one snap each.
        float tt = std::fmod(t(i), 0.07f + 0.02f * pick2);
        // The gate mutes everything from 0.15 s on: with a period of 0.08 s the snaps start at 0
        // and 0.08, and the one due at 0.16 is dropped.
        s[i] = rng.Signed() * Envelope(tt, 0.07f, 0.001f, 0.012f) * (t(i) < 0.15f ? 1.f : 0.f);
      }
      LowPass(s, 2500);
      break;
    }
    case Kind::Magic: {
      alloc(0.4f + 0.3f * pick);
      float f = Semitones(523, std::floor(pick2 * 12));
      float phase = 0;
      for (size_t i = 0; i < s.size(); ++i) {
        // The pitch climbs to one and a half times f by the end, with a 7 Hz vibrato of 2% of f
        // either way. Summing the phase keeps the wave continuous through both.
        phase +=
            2 * kPi * f * (1 + 0.5f * t(i) / len + 0.02f * std::sin(2 * kPi * 7 * t(i))) / kRate;
        s[i] = (std::sin(phase) + 0.4f * std::sin(3 * phase)) * Envelope(t(i), len, 0.03f, 0.3f);
      }
      break;
    }
    case Kind::Damage: {
      alloc(0.12f + 0.08f * pick);
      float f = Semitones(180, std::floor(pick2 * 12));
      for (size_t i = 0; i < s.size(); ++i) {
        // The sign of a sine makes a square wave, whose strong odd harmonics give the buzz.
        float square = std::sin(2 * kPi * f * t(i)) > 0 ? 1.f : -1.f;
        s[i] = (0.6f * square + 0.4f * rng.Signed()) * Envelope(t(i), len, 0.002f, 0.05f);
      }
      LowPass(s, 2000);
      break;
    }
    case Kind::Death: {
      alloc(0.6f + 0.4f * pick);
      float f = Semitones(330, std::floor(pick2 * 10));
      float phase = 0;
      for (size_t i = 0; i < s.size(); ++i) {
        // Falls to 30% of f by the end, so 330 Hz sinks to 99 Hz.
        phase += 2 * kPi * f * (1 - 0.7f * t(i) / len) / kRate;
        // The phase counted in turns, with whole turns removed, runs from 0 to 1 and is stretched
        // to -1 to 1 as a sawtooth.
        float saw = std::fmod(phase / (2 * kPi), 1.f) * 2 - 1;
        s[i] = saw * Envelope(t(i), len, 0.01f, 0.4f);
      }
      LowPass(s, 1500);
      break;
    }
    case Kind::Boss: {
      alloc(0.7f + 0.5f * pick);
      float f = 55 + 30 * pick2;
      for (size_t i = 0; i < s.size(); ++i) {
        // Frequency modulation by a tone at half the carrier's frequency adds partials spaced f/2
        // apart, which roughens the low note into a growl.
        float g = std::sin(2 * kPi * f * t(i) + 3 * std::sin(2 * kPi * f * 0.5f * t(i)));
        s[i] = (g + 0.5f * rng.Signed()) * Envelope(t(i), len, 0.08f, 0.6f);
      }
      LowPass(s, 700);
      break;
    }
    case Kind::Jingle: {
      alloc(0.9f + 0.4f * pick);
      float root = Semitones(392, std::floor(pick2 * 8) - 4);
      bool minor = rng.Uniform() < 0.5f;
      // Semitones above the root: a minor or major third by the draw above, then the fifth and the
      // octave.
      const float steps[] = {0, minor ? 3.f : 4.f, 7, 12};
      // The length is split into five parts for four notes, and the last note takes two. A 1 s
      // jingle starts its notes at 0, 0.2, 0.4 and 0.6 s.
      float note = len / 5;
      for (size_t i = 0; i < s.size(); ++i) {
        // The clamp holds the last note through the fifth part and keeps the index inside `steps`.
        int k = std::min(3, int(t(i) / note));
        float tt = t(i) - k * note;
        float f = Semitones(root, steps[k]);
        s[i] = (std::sin(2 * kPi * f * t(i)) + 0.25f * std::sin(4 * kPi * f * t(i))) *
               Envelope(tt, k == 3 ? len - 3 * note : note, 0.005f, k == 3 ? 0.4f : 0.12f);
      }
      break;
    }
    case Kind::Wardrobe: {
      alloc(0.5f + 0.2f * pick);
      float f = Semitones(784, std::floor(pick2 * 9));
      // The overtone at 2.76 times f is no whole multiple of it, and such inharmonic partials make
      // a tone sound like a bell.
      for (size_t i = 0; i < s.size(); ++i)
        s[i] = (std::sin(2 * kPi * f * t(i)) + 0.5f * std::sin(2 * kPi * f * 2.76f * t(i))) *
               Envelope(t(i), len, 0.002f, 0.18f);
      break;
    }
  }
  // Every clip ends up with the same peak, so the weights inside a recipe set only the balance
  // between its parts.
  Normalize(s, 0.8f);
  return s;
}

/// A music loop: a four-chord progression with a bass and an arpeggio, played `kMusicPasses`
/// times at `bpm`, each pass with its own arpeggio pattern.
constexpr int kMusicPasses = 3;
// Each sample is computed directly from its time: the beat picks the chord, the eighth picks the
// arpeggio note, and the three voices are summed. One pass is four bars of four beats, so three
// passes at 100 bpm last 48 * 0.6 = 28.8 s.
std::vector<float> Music(const std::string& seed, float root, bool minor, float bpm) {
  Noise rng(seed);
  const float beat = 60.f / bpm;
  const int beats = 16 * kMusicPasses;
  std::vector<float> s(size_t(beat * beats * kRate));
  // One row a bar, as semitones above the root. The first entry of a row is also the bass note, so
  // the order within a row matters.
  const float majorChords[4][3] = {{0, 4, 7}, {5, 9, 12}, {7, 11, 14}, {0, 4, 7}};
  const float minorChords[4][3] = {{0, 3, 7}, {8, 12, 15}, {5, 8, 12}, {7, 10, 14}};
  const auto& chords = minor ? minorChords : majorChords;
  // Each entry picks one of the chord's three tones. Eight eighths cover two bars, so a pattern
  // plays twice within a pass, over different chords.
  int pattern[kMusicPasses][8];
  for (auto& pass : pattern)
    for (int& p : pass) p = int(rng.Next() % 3);
  for (size_t i = 0; i < s.size(); ++i) {
    float t = float(i) / kRate;
    int b = int(t / beat);
    // Beat 22 falls in bar 5, which wraps to the second chord, and in the second pass (22 / 16 =
    // 1).
    int bar = (b / 4) % 4;
    float inBeat = t - b * beat;
    float half = beat / 2;
    int eighth = int(t / half);
    float inEighth = t - eighth * half;
    const float* ch = chords[bar];
    // Struck anew on each beat, an octave below the root; the envelope ends with the beat, so
    // notes do not overlap.
    float bass = std::sin(2 * kPi * Semitones(root / 2, ch[0]) * t) *
                 Envelope(inBeat, beat, 0.01f, beat * 0.8f);
    // The clamp keeps the index inside `pattern` even if rounding puts the last sample on beat 48.
    const int pass = std::min(kMusicPasses - 1, b / 16);
    float arp = std::sin(2 * kPi * Semitones(root * 2, ch[pattern[pass][eighth % 8]]) * t) *
                Envelope(inEighth, half, 0.005f, half * 0.5f);
    float pad = 0;
    for (int k = 0; k < 3; ++k) pad += std::sin(2 * kPi * Semitones(root, ch[k]) * t);
    s[i] = 0.5f * bass + 0.35f * arp + 0.08f * pad;
  }
  Normalize(s, 0.7f);
  return s;
}

/// An ambience loop: filtered noise breathing with slow waves, and a few tones (birds, crickets).
std::vector<float> Ambience(const std::string& seed, float seconds, float cutoff, float chirpHz,
                            float chirpRate) {
  Noise rng(seed);
  std::vector<float> s(size_t(seconds * kRate));
  for (auto& v : s) v = rng.Signed();
  // The circular mode matters here because the result is played as a loop: the filter enters the
  // first sample already settled on the noise.
  LowPass(s, cutoff, true);
  for (size_t i = 0; i < s.size(); ++i) {
    float t = float(i) / kRate;
    // Whole cycles over the loop, so it joins seamlessly.
    float swell = 0.7f + 0.3f * std::sin(2 * kPi * 2 * t / seconds);
    float chirp = 0;
    // A rate of zero means no chirps, as for civilisationAmbience, and the test also keeps the
    // period from dividing by zero.
    if (chirpRate > 0) {
      float period = 1.f / chirpRate;
      // Time since the latest chirp began. Each one sounds for the first 30% of its period: at
      // 0.75 a second the period is 1.33 s, and the last chirp of a 6 s loop runs from 5.33 to
      // 5.73 s, clear of the seam.
      float tt = std::fmod(t, period);
      chirp = std::sin(2 * kPi * chirpHz * (1 + 0.1f * std::sin(2 * kPi * 30 * tt)) * t) *
              Envelope(tt, period * 0.3f, 0.01f, 0.05f);
    }
    // The low-pass takes away much of the noise's level, so it is raised before the chirps are
    // mixed in.
    s[i] = s[i] * swell * 4 + 0.15f * chirp;
  }
  Normalize(s, 0.5f);
  return s;
}

// Encodes one mono buffer and saves it under `path`, naming the clip by the file name without its
// extension. False means that either the clip could not be made or the file not saved; the line is
// printed only after a successful save.
bool Write(const std::filesystem::path& path, const std::vector<float>& samples, float quality) {
  auto clip = eng::AudioClip::FromSamples(path.stem().string(), samples, 1, kRate);
  if (!clip || !clip->SaveToFile(path.string(), quality)) return false;
  std::printf("%s (%.2f s)\n", path.string().c_str(), clip->length());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: placeholder_sounds <output folder, e.g. content/audio>\n");
    return 2;
  }
  std::filesystem::path out = argv[1];
  std::error_code ec;
  for (const char* sub : {"sfx", "music", "ambience"}) {
    // A folder that already exists is no error, so the tool can be run again over its earlier
    // output. With `ec` passed, failures are reported below instead of thrown.
    std::filesystem::create_directories(out / sub, ec);
    if (ec) {
      std::fprintf(stderr, "placeholder_sounds: cannot create %s: %s\n",
                   (out / sub).string().c_str(), ec.message().c_str());
      return 1;
    }
  }
  // Failed sounds are counted rather than ending the run, so one bad file does not hold back the
  // others.
  int failed = 0;
  for (const Clip& c : kSoundSet)
    for (int v = 1; v <= c.variants; ++v) {
      // The first variant keeps the bare field name: towerShot.ogg, then towerShot_2.ogg.
      const std::string name = v == 1 ? c.field : std::string(c.field) + "_" + std::to_string(v);
      if (!Write(out / "sfx" / (name + ".ogg"), Render(c, v), kSfxQuality)) ++failed;
    }
  struct Loop {
    const char* folder;
    const char* name;
    std::vector<float> samples;
  };
  // All loops are rendered while this array is built, so their samples are in memory together
  // before the first one is written. Each name is given again as the seed.
  const Loop loops[] = {
      {"music", "titleMusic", Music("titleMusic", 262, false, 100)},
      {"music", "nightMusic", Music("nightMusic", 220, true, 120)},
      {"music", "finalNightMusic", Music("finalNightMusic", 196, true, 140)},
      {"music", "trialsMusic", Music("trialsMusic", 233, true, 110)},
      {"ambience", "dayAmbience", Ambience("dayAmbience", 6, 900, 2800, 0.75f)},
      {"ambience", "nightAmbience", Ambience("nightAmbience", 6, 400, 4200, 3)},
      {"ambience", "civilisationAmbience", Ambience("civilisationAmbience", 6, 1500, 0, 0)},
  };
  for (const Loop& l : loops)
    if (!Write(out / l.folder / (std::string(l.name) + ".ogg"), l.samples, kLoopQuality)) ++failed;
  if (failed) std::fprintf(stderr, "placeholder_sounds: %d sounds failed.\n", failed);
  // Returns 1 and not the count, since an exit status may keep only its low 8 bits and 256
  // failures would then look like success.
  return failed ? 1 : 0;
}
