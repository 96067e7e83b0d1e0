package android.content.pm;

import android.content.Intent;
import java.util.HashSet;
import java.util.Set;
import org.sayitright.standin.CallLog;

/** Stand-in PackageManager: knows the packages a test installed, and can be made to fail. */
public class PackageManager {
    public static final Set<String> installed = new HashSet<>();
    public static String failing;
    public static String failure;

    public static void reset() {
        installed.clear();
        failing = null;
        failure = null;
    }

    public Intent getLaunchIntentForPackage(String packageName) {
        CallLog.record("PackageManager.getLaunchIntentForPackage(" + packageName + ")");
        if (packageName.equals(failing)) {
            throw new IllegalStateException(failure);
        }
        return installed.contains(packageName) ? Intent.forLaunch(packageName) : null;
    }
}
