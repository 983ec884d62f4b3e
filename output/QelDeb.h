#pragma once
// Trace lines for applications: when the environment variable QELDEBUG is "yes" (any letter case),
// DebugStatus and DebugTime collect lines with elapsed-time stamps in a status list owned by the
// application object. Nothing inside the library writes to it. The window that shows the list
// belongs to the viewer layer.
#include "platform/classes/Components.h"
#include "platform/rtl/RtlTypes.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace qel {

// The lines written while debug output was on, in order.
class TStatList : public TComponent {
  QEL_CLASS(TStatList, TComponent)
public:
  explicit TStatList(TComponent* owner);
  ~TStatList() override;

  // Adds the text as the last line.
  virtual void ShowStatus(const QString& text);
  const QStringList& Lines() const { return FLines; }

private:
  QStringList FLines;
};

// Adds S to the status list (made on first use) while debug output is on.
void DebugStatus(const QString& S);
// Two lines: "   Elapsed: " and the time since the last DebugTime, then the time now, "   " and S,
// both as "hh:nn:ss:zzz". The first call, and the first after ResetTime, shows an elapsed time of 0.
// The time is remembered also while debug output is off.
void DebugTime(const QString& S);
void ResetTime();

void EnableQelDebug();
void DisableQelDebug();
// Flips the flag; the new value.
Boolean ToggleQelDebug();
Boolean IsDebugEnabled();

// Told of every line the status list adds; the viewer layer shows the list in a window.
using TQelStatusView = std::function<void(const QString& line)>;
void SetQelStatusView(TQelStatusView view);

// The status list; nullptr until the first line is written.
TStatList* QelStatList();
// Sets the flag from QELDEBUG again (as at start-up).
void QelReadDebugEnvironment();

} // namespace qel
