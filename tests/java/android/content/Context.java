package android.content;

import android.content.pm.PackageManager;
import org.sayitright.standin.CallLog;

/** Stand-in Context: records each call under its own name. */
public class Context {
    private static final Context application = new Context("Context(app)");
    private static final PackageManager packageManager = new PackageManager();
    private final String name;

    protected Context(String name) {
        this.name = name;
    }

    public Context getApplicationContext() {
        CallLog.record(name + ".getApplicationContext()");
        return application;
    }

    public PackageManager getPackageManager() {
        CallLog.record(name + ".getPackageManager()");
        return packageManager;
    }

    public void startActivity(Intent intent) {
        CallLog.record(name + ".startActivity(" + intent + ")");
    }

    @Override
    public String toString() {
        return name;
    }
}
