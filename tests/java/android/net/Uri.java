package android.net;

import android.os.Parcelable;
import org.sayitright.standin.CallLog;

/** Stand-in Uri: keeps its text. */
public final class Uri implements Parcelable {
    private final String text;

    private Uri(String text) {
        this.text = text;
    }

    public static Uri parse(String text) {
        CallLog.record("Uri.parse(" + text + ")");
        return new Uri(text);
    }

    @Override
    public String toString() {
        return "Uri(" + text + ")";
    }
}
