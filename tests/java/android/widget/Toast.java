package android.widget;

import android.content.Context;
import org.sayitright.standin.CallLog;

/** Stand-in Toast: records its calls and the thread that shows it. */
public class Toast {
    public static final int LENGTH_SHORT = 0;
    public static final int LENGTH_LONG = 1;

    private static int lastId;
    private final String name;
    private CharSequence text;

    private Toast(CharSequence text) {
        this.name = "Toast#" + (++lastId);
        this.text = text;
    }

    public static void resetIds() {
        lastId = 0;
    }

    public static Toast makeText(Context context, CharSequence text, int duration) {
        Toast toast = new Toast(text);
        CallLog.record("Toast.makeText(" + context + ", \"" + text + "\", " + duration + ") -> " + toast.name);
        return toast;
    }

    public static Toast makeText(Context context, int resId, int duration) {
        CallLog.record("Toast.makeText(" + context + ", resource " + resId + ", " + duration + ")");
        return new Toast("resource " + resId);
    }

    public void setText(CharSequence text) {
        CallLog.record(name + ".setText(\"" + text + "\")");
        this.text = text;
    }

    public void setText(int resId) {
        CallLog.record(name + ".setText(resource " + resId + ")");
    }

    public void show() {
        CallLog.record(name + ".show(\"" + text + "\") on " + Thread.currentThread().getName());
    }
}
