package org.sayitright;

import android.app.Activity;

/** Stand-in of the engine's Java player: it keeps the live activity where native code reads it. */
public final class GamePlayer {
    public static Activity currentActivity;

    private GamePlayer() {}
}
