// The display hook around the format commands' walks: the ranges are not
// drawn one by one while the walk changes them.
#include "displayer.h"
#include "formatcmds.h"
#include "redisplay.h"
#include "tasks.h"

int DisplayHookPause(uint16_t hook) {
  if (HookEmptyTest(hook)) return 0;
  RedisplayHookOff(hook);
  return HookEmptyTest(hook) ? 1 : 0;
}

void DisplayHookResume(uint16_t hook) {
  ScheduleTask(kTaskRedisplay);
  RedisplayHookRestore(hook);
}
