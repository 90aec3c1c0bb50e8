#pragma once
// Qt's temporary folder for the tests of the windows: removed afterwards,
// also where the test program is stopped (on_stop.h).

#include <QTemporaryDir>

#include "support/on_stop.h"

namespace kelo::test {

class QtTempDir : public QTemporaryDir {
 public:
  QtTempDir() {
    if (isValid()) on_stop_.remove(path().toStdString());
  }

 private:
  OnStop on_stop_;
};

}  // namespace kelo::test
