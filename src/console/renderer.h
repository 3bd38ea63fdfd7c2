#pragma once
// Where the screen model is shown: the terminal, nothing (headless) or a test capture.

#include "console/screen.h"

namespace palverin {

class Renderer {
 public:
  virtual ~Renderer() = default;

  // The screen has changed; the renderer may draw now or coalesce into a later frame.
  virtual void changed(const Screen& screen) = 0;

  // Draw now: the program is about to wait for a key or to write past the screen.
  virtual void present(const Screen& screen) = 0;

  // One beep for a refused key.
  virtual void beep() = 0;
};

}  // namespace palverin
