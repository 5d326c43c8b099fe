// The engine dispatch: the five engine operations, forwarded to the
// back-end of the engine type given to the last engine open.
#pragma once

#include <map>
#include <string>

#include "console/console.h"

namespace zorave::talk {

// One kind of speech engine, as the talking services drive it.
class SpeechEngine {
 public:
  virtual ~SpeechEngine() = default;
  virtual bool open(int voice, int speed, int pitch, const std::string& output_wave_file) = 0;
  virtual void close() = 0;
  // Queues the text and returns without waiting for its end.
  virtual void speak(const std::string& text) = 0;
  // True while text is queued (and, without `text_only`, while sound plays).
  virtual bool busy(bool text_only) = 0;
  virtual void silence() = 0;
};

// The back-end kinds the engine types select.
enum class EngineKind { kMbrolaVoice, kSapi5, kSapi54, kSapi4 };
EngineKind engine_kind_of_type(int engine_type);

class EngineDispatch {
 public:
  static constexpr int kInitialType = 4;

  explicit EngineDispatch(console::Console& console) : console_(console) {}

  // Makes a back-end available; a kind without one cannot be opened.
  void register_backend(EngineKind kind, SpeechEngine& engine) { backends_[kind] = &engine; }

  // Opens the engine of that type; on success waits until it has nothing
  // queued before returning.
  bool engine_open(int voice, int speed, int pitch, const std::string& output_wave_file,
                   int engine_type);
  void engine_close();
  void engine_speak(const std::string& text);
  // Runs the message pump first, then asks the back-end.
  bool engine_busy(bool text_only);
  void engine_silence();
  int engine_type() const { return engine_type_; }

 private:
  static constexpr uint32_t kOpenWaitMs = 50;
  SpeechEngine* backend() const;

  console::Console& console_;
  std::map<EngineKind, SpeechEngine*> backends_;
  int engine_type_ = kInitialType;
};

}  // namespace zorave::talk
