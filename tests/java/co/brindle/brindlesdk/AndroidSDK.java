package co.brindle.brindlesdk;

import android.content.Context;
import org.sayitright.standin.CallLog;

/** Stand-in of the publisher's Java SDK. */
public class AndroidSDK {
    public static String countryCode = "TR";

    public AndroidSDK() {
        CallLog.record("new AndroidSDK");
    }

    public String GetCountryCode(Context context) {
        CallLog.record("AndroidSDK.GetCountryCode(" + context + ")");
        return countryCode;
    }
}
