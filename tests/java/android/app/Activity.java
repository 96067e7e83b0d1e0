package android.app;

import android.content.Context;
import org.sayitright.standin.CallLog;
import org.sayitright.standin.UiThread;

/** Stand-in Activity: runOnUiThread hands the action to the stand-in UI thread. */
public class Activity extends Context {
    private final String name;

    public Activity(String name) {
        super("Activity(" + name + ")");
        this.name = "Activity(" + name + ")";
    }

    public void runOnUiThread(Runnable action) {
        CallLog.record(name + ".runOnUiThread");
        UiThread.post(action);
    }
}
