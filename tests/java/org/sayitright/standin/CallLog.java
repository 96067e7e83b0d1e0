package org.sayitright.standin;

import java.util.ArrayList;
import java.util.List;

/** Every call the stand-in Android classes receive, in order, one line each. */
public final class CallLog {
    private static final List<String> lines = new ArrayList<>();

    private CallLog() {}

    public static synchronized void record(String line) {
        lines.add(line);
    }

    public static synchronized String dump() {
        return String.join("\n", lines);
    }

    public static synchronized void clear() {
        lines.clear();
    }
}
