package org.sayitright.standin;

import android.app.Activity;
import android.content.Intent;
import android.content.pm.PackageManager;
import android.widget.Toast;
import co.brindle.brindlesdk.AndroidSDK;
import org.sayitright.GamePlayer;

/** Test controls of the stand-in Android world, called through the bridge under test. */
public final class Android {
    private Android() {}

    public static void reset() {
        UiThread.release();
        CallLog.clear();
        Intent.resetIds();
        Toast.resetIds();
        PackageManager.reset();
        AndroidSDK.countryCode = "TR";
        GamePlayer.currentActivity = new Activity("main");
    }

    public static void setActivity(String name) {
        GamePlayer.currentActivity = new Activity(name);
    }

    public static void clearActivity() {
        GamePlayer.currentActivity = null;
    }

    public static void install(String packageName) {
        PackageManager.installed.add(packageName);
    }

    public static void failLaunchQuery(String packageName, String message) {
        PackageManager.failing = packageName;
        PackageManager.failure = message;
    }

    public static void setCountry(String code) {
        AndroidSDK.countryCode = code;
    }

    public static String log() {
        return CallLog.dump();
    }

    public static void clearLog() {
        CallLog.clear();
    }

    public static void holdUiThread() {
        UiThread.hold();
    }

    public static void releaseUiThread() {
        UiThread.release();
    }

    public static void awaitUiIdle() throws InterruptedException {
        UiThread.awaitIdle();
    }
}
