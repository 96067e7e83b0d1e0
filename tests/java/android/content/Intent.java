package android.content;

import android.os.Parcelable;
import java.util.ArrayList;
import org.sayitright.standin.CallLog;

/** Stand-in Intent: records each call, named by the intent's number. */
public class Intent {
    public static final String ACTION_SEND = "android.intent.action.SEND";
    public static final String EXTRA_SUBJECT = "android.intent.extra.SUBJECT";
    public static final String EXTRA_TEXT = "android.intent.extra.TEXT";
    public static final String EXTRA_STREAM = "android.intent.extra.STREAM";

    private static int lastId;
    private final String name;

    public Intent() {
        this.name = "Intent#" + (++lastId);
        CallLog.record("new " + name);
    }

    private Intent(String name) {
        this.name = name;
    }

    public static void resetIds() {
        lastId = 0;
    }

    /** What a package manager hands back; not part of the calls under test. */
    public static Intent forLaunch(String packageName) {
        return new Intent("Launch(" + packageName + ")");
    }

    public Intent setAction(String action) {
        CallLog.record(name + ".setAction(" + action + ")");
        return this;
    }

    public Intent setType(String type) {
        CallLog.record(name + ".setType(" + type + ")");
        return this;
    }

    public Intent putExtra(String key, String value) {
        CallLog.record(name + ".putExtra(" + key + ", \"" + value + "\")");
        return this;
    }

    public Intent putExtra(String key, CharSequence value) {
        CallLog.record(name + ".putExtra(" + key + ", CharSequence \"" + value + "\")");
        return this;
    }

    public Intent putExtra(String key, Parcelable value) {
        CallLog.record(name + ".putExtra(" + key + ", " + value + ")");
        return this;
    }

    public Intent putExtra(String key, boolean value) {
        CallLog.record(name + ".putExtra(" + key + ", boolean " + value + ")");
        return this;
    }

    public Intent putExtra(String key, int value) {
        CallLog.record(name + ".putExtra(" + key + ", int " + value + ")");
        return this;
    }

    public Intent putParcelableArrayListExtra(String key, ArrayList<? extends Parcelable> value) {
        CallLog.record(name + ".putParcelableArrayListExtra(" + key + ", " + value + ")");
        return this;
    }

    public static Intent createChooser(Intent target, CharSequence title) {
        Intent chooser = new Intent("Intent#" + (++lastId));
        CallLog.record("Intent.createChooser(" + target + ", \"" + title + "\") -> " + chooser);
        return chooser;
    }

    @Override
    public String toString() {
        return name;
    }
}
