// MixerAudio on SDL's dummy audio driver: channels shared by priority, loops, stopping, gain,
// and sounds that cannot load or a device that cannot open.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/fixtures/platform_fixture.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/mixer_library.h"

namespace gloam::platform::testing {
namespace {

// Runs the real mixer on WAV files written into a temporary folder. ids_ holds the sounds a to d
// in that order, and the tests pick them by index.
class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // CTest names the dummy driver too; this covers running the program by hand.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Five seconds each, long enough that a sound which stops within a test was stopped or
    // replaced and did not simply run out.
    for (const char* n : {"a", "b", "c", "d"}) {
      ASSERT_TRUE(write_wav(dir_.file(std::string(n) + ".wav"), 5));
      ids_.push_back(
          assets_.add_sound({std::string("sound_") + n, dir_.file(std::string(n) + ".wav")}));
    }
    ASSERT_TRUE(write_wav(dir_.file("blip.wav"), 0.05));
    blip_ = assets_.add_sound({"sound_blip", dir_.file("blip.wav")});
  }

  // Two channels, so the priority rule shows after two sounds.
  MixerAudio& audio(int channels = 2) {
    // A second call replaces the previous mixer, so references returned earlier become invalid. A
    // failed open is only noted here, because ASSERT cannot be used in a function that returns a
    // value.
    audio_ = std::make_unique<MixerAudio>(assets_, channels);
    if (!audio_->open())
      ADD_FAILURE() << "the dummy audio driver did not open (SDL_AUDIODRIVER=dummy?)";
    return *audio_;
  }

  // Waits (up to a generous bound) for a one-shot to end on its own.
  bool ends_within(int sound, int seconds) {
    // Playback runs in real time on the mixer's side, so this looks every 10 ms until the sound
    // ends or the time is up. A timeout returns false.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (audio_->is_playing(sound) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !audio_->is_playing(sound);
  }

  TempDir dir_;
  Assets assets_;
  std::vector<int> ids_;
  int blip_ = -1;
  // Declared last and so destroyed first, before the assets it was built on and the folder holding
  // their files.
  std::unique_ptr<MixerAudio> audio_;
};

// The playing priorities go from 1 and 5 to 3 and 5, then to 9 and 5.
TEST_F(SdlAudioTest, AFullMixerGivesWayOnlyToAHigherPriority) {
  MixerAudio& a = audio();
  // Already opened by audio(); opening again must succeed too, and the ASSERT ends the test if
  // there is no device.
  ASSERT_TRUE(a.open());
  int A = ids_[0], B = ids_[1], C = ids_[2], D = ids_[3];
  EXPECT_GE(a.play(A, 1, false), 0);
  EXPECT_GE(a.play(B, 5, false), 0);

  EXPECT_EQ(a.play(C, 1, false), -1) << "equal to the lowest playing: not played";
  EXPECT_EQ(a.play(C, 0, false), -1) << "below every playing sound: not played";
  EXPECT_FALSE(a.is_playing(C));

  EXPECT_GE(a.play(C, 3, false), 0) << "above the lowest: replaces it";
  EXPECT_FALSE(a.is_playing(A));
  EXPECT_TRUE(a.is_playing(B));
  EXPECT_TRUE(a.is_playing(C));

  EXPECT_GE(a.play(D, 9, false), 0) << "the lowest (C at 3) gives way, not B at 5";
  EXPECT_TRUE(a.is_playing(B));
  EXPECT_FALSE(a.is_playing(C));
  EXPECT_TRUE(a.is_playing(D));
}

TEST_F(SdlAudioTest, ALoopKeepsPlayingAfterAOneShotOfItsLengthHasEnded) {
  MixerAudio& a = audio();
  ASSERT_TRUE(a.open());
  // A second sound on the same file. Playing is tracked by sound, so looping blip_ itself would
  // keep is_playing true and the end of the one-shot could not be seen.
  int copy = assets_.add_sound({"sound_blip_copy", assets_.sound_at(blip_).file});
  ASSERT_GE(a.play(copy, 1, true), 0);
  ASSERT_GE(a.play(blip_, 1, false), 0);
  ASSERT_TRUE(ends_within(blip_, 5)) << "a 50 ms one-shot never ended";
  // Two more lengths of the 50 ms file, by which time a copy that did not loop would be silent.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(a.is_playing(copy));
  a.stop(copy);
  EXPECT_FALSE(a.is_playing(copy));
}

TEST_F(SdlAudioTest, StopEndsEveryInstanceOfTheSoundAndFreesItsChannels) {
  // Three channels hold A twice and B once. Stopping A frees two, so both sounds of priority 0 fit
  // beside B without replacing anything.
  MixerAudio& a = audio(3);
  ASSERT_TRUE(a.open());
  int A = ids_[0], B = ids_[1];
  a.play(A, 5, true);
  a.play(A, 5, false);
  a.play(B, 5, false);
  a.stop(A);
  EXPECT_FALSE(a.is_playing(A));
  EXPECT_TRUE(a.is_playing(B));
  EXPECT_GE(a.play(ids_[2], 0, false), 0) << "a freed channel takes even the lowest priority";
  EXPECT_GE(a.play(ids_[3], 0, false), 0);
  a.stop_all();
  for (int id : ids_) EXPECT_FALSE(a.is_playing(id));
}

// Decoded sounds are held up to a budget: past it the one played longest ago that is not
// playing goes, never one that is playing; a sound let go loads again when played.
TEST_F(SdlAudioTest, HeldSoundsStayWithinTheBudgetAndPlayingOnesAreKept) {
  std::size_t one = 0;
  {
    MixerAudio& probe = audio(4);
    ASSERT_GE(probe.play(ids_[0], 1, false), 0);
    one = probe.bytes_held();
    ASSERT_GT(one, 0u);
  }
  audio_ = std::make_unique<MixerAudio>(assets_, 4, one * 2 + one / 2);
  MixerAudio& a = *audio_;
  ASSERT_TRUE(a.open());
  ASSERT_GE(a.play(ids_[0], 1, true), 0);  // a loop, playing throughout
  ASSERT_GE(a.play(ids_[1], 1, false), 0);
  a.stop(ids_[1]);
  EXPECT_EQ(a.bytes_held(), 2 * one);
  ASSERT_GE(a.play(ids_[2], 1, false), 0);
  EXPECT_EQ(a.bytes_held(), 2 * one) << "b, played longest ago and stopped, went";
  EXPECT_TRUE(a.is_playing(ids_[0])) << "the loop was kept";
  EXPECT_TRUE(a.is_playing(ids_[2]));
  ASSERT_GE(a.play(ids_[3], 1, false), 0);
  EXPECT_EQ(a.bytes_held(), 3 * one) << "over the budget while everything held is playing";
  a.stop(ids_[2]);
  a.stop(ids_[3]);
  EXPECT_GE(a.play(ids_[1], 1, false), 0) << "b loads again";
  EXPECT_TRUE(a.is_playing(ids_[1]));
  EXPECT_LE(a.bytes_held(), one * 2 + one / 2);
  EXPECT_TRUE(a.is_playing(ids_[0]));
}

TEST_F(SdlAudioTest, MasterGainIsClampedAndReachesTheMixer) {
  MixerAudio& a = audio();
  ASSERT_TRUE(a.open());
  const std::pair<double, int> cases[] = {{0.5, 64}, {0, 0}, {2.5, 128}, {-1, 0}, {1, 128}};
  for (auto [gain, volume] : cases) {
    a.set_master_gain(gain);
    EXPECT_DOUBLE_EQ(a.master_gain(), std::clamp(gain, 0.0, 1.0));
    EXPECT_EQ(mixer_library()->master_volume(-1), volume) << gain;
  }
}

// Opened later (after the game's first frame), the device is not open until asked for; a sound
// played before that opens it and is heard, and the gain set meanwhile is the mixer's from then.
TEST_F(SdlAudioTest, ADeviceOpenedLaterLosesNeitherTheFirstSoundNorTheGain) {
  audio_ = std::make_unique<MixerAudio>(assets_, 2, MixerAudio::BUDGET_BYTES, true);
  MixerAudio& a = *audio_;
  EXPECT_FALSE(a.open());
  a.set_master_gain(0.5);
  a.stop_all();
  EXPECT_FALSE(a.is_playing(ids_[0]));
  EXPECT_FALSE(a.open()) << "stopping and asking open no device";
  EXPECT_GE(a.play(ids_[0], 1, false), 0) << "the first sound opens the device and plays";
  ASSERT_TRUE(a.open());
  EXPECT_TRUE(a.is_playing(ids_[0]));
  ASSERT_NE(mixer_library(), nullptr);
  EXPECT_EQ(mixer_library()->master_volume(-1), 64);
  a.open_device();  // once only: what plays goes on
  EXPECT_TRUE(a.is_playing(ids_[0]));
}

TEST_F(SdlAudioTest, ASoundThatCannotLoadLogsOnceAndPlaysNothing) {
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // mixer tries to load it.
  std::ofstream(dir_.file("broken.wav")) << "RIFF but not really a wave file";
  int broken = assets_.add_sound({"sound_broken", dir_.file("broken.wav")});
  int missing = assets_.add_sound({"sound_missing", dir_.file("missing.wav")});
  LogCapture log;
  MixerAudio& a = audio();
  ASSERT_TRUE(a.open());
  // Each sound is tried three times, yet the counts below allow one log line each, so the failure
  // has to be remembered.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(a.play(broken, 1, false), -1);
    EXPECT_EQ(a.play(missing, 1, true), -1);
  }
  EXPECT_EQ(a.play(-1, 1, false), -1);
  EXPECT_EQ(a.play(1000, 1, false), -1);
  EXPECT_FALSE(a.is_playing(broken));
  EXPECT_EQ(log.count("sound_broken"), 1);
  EXPECT_EQ(log.count("sound_missing"), 1);
  EXPECT_GE(a.play(ids_[0], 1, false), 0) << "other sounds still play";
}

TEST_F(SdlAudioTest, WithNoAudioDeviceEverythingIsSilent) {
  const char* before = SDL_getenv("SDL_AUDIODRIVER");
  // Copied because setting the variable may invalidate the pointer that SDL_getenv returned.
  std::string saved = before != nullptr ? before : "";
  SDL_setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  LogCapture log;
  {
    // Built directly, since audio() would report the failed open as a test failure.
    MixerAudio a(assets_);
    EXPECT_FALSE(a.open());
    EXPECT_EQ(a.play(ids_[0], 1, true), -1);
    EXPECT_FALSE(a.is_playing(ids_[0]));
    a.stop(ids_[0]);
    a.stop_all();
    a.set_master_gain(0.3);
    EXPECT_DOUBLE_EQ(a.master_gain(), 0.3);
  }
  // Counted after the mixer is gone, so a line logged while it is destroyed would count too.
  EXPECT_EQ(log.take().size(), 1u) << "one line says the game is silent";
  // SetUp does not overwrite a variable that is already set, so without this the broken driver
  // name would stay for the tests that follow.
  if (before != nullptr)
    SDL_setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

// The mixer is opened from its library when sound is first needed: a library that is not there,
// or one that is not the mixer, gives no half-filled table whose missing functions would be
// called later, but a reason for the one line that says the game is silent.
TEST(MixerLibraryTest, ALibraryThatIsMissingOrNotTheMixerIsRefusedWithItsReason) {
  struct Case {
    const char* file;
    const char* reason;
  };
  const Case cases[] = {
      {"libgloam-no-such-mixer.so.0", "libgloam-no-such-mixer.so.0"},
      {"libm.so.6", "Mix_Init"},
  };
  for (const Case& c : cases) {
    MixerLibrary m;
    std::string error;
    EXPECT_FALSE(load_mixer_library(c.file, m, error)) << c.file;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.file << ": " << error;
    EXPECT_EQ(m.init, nullptr) << c.file << ": the table is left as it was";
  }
}

}  // namespace
}  // namespace gloam::platform::testing
