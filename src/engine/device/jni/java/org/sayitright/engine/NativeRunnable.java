package org.sayitright.engine;

/**
 * Runs a C++ function, once, on whichever thread calls run(). Made by the engine's Java bridge
 * (JniJavaBridge::newRunnable), which registers nativeRun when it starts.
 */
public final class NativeRunnable implements Runnable {
    private long handle;

    private NativeRunnable(long handle) {
        this.handle = handle;
    }

    @Override
    public void run() {
        long taken;
        synchronized (this) {
            taken = handle;
            handle = 0;
        }
        if (taken != 0) {
            nativeRun(taken);
        }
    }

    private static native void nativeRun(long handle);
}
