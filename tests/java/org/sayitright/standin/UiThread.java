package org.sayitright.standin;

import java.util.ArrayDeque;

/**
 * The stand-in Android UI thread: one daemon thread that runs posted runnables in order. Tests
 * can hold it, to pile up work as a busy UI thread would, and wait until it is idle.
 */
public final class UiThread {
    public static final String NAME = "ui-thread";
    private static final Object lock = new Object();
    private static final ArrayDeque<Runnable> queue = new ArrayDeque<>();
    private static boolean held;
    private static int running;
    private static Thread thread;

    private UiThread() {}

    public static void post(Runnable action) {
        synchronized (lock) {
            if (thread == null) {
                thread = new Thread(UiThread::loop, NAME);
                thread.setDaemon(true);
                thread.start();
            }
            queue.add(action);
            lock.notifyAll();
        }
    }

    public static void hold() {
        synchronized (lock) {
            held = true;
        }
    }

    public static void release() {
        synchronized (lock) {
            held = false;
            lock.notifyAll();
        }
    }

    public static void awaitIdle() throws InterruptedException {
        long deadline = System.currentTimeMillis() + 10000;
        synchronized (lock) {
            if (held && !queue.isEmpty()) {
                throw new IllegalStateException("the UI thread is held with work waiting");
            }
            while (!queue.isEmpty() || running > 0) {
                long left = deadline - System.currentTimeMillis();
                if (left <= 0) {
                    throw new IllegalStateException("the UI thread is still busy");
                }
                lock.wait(left);
            }
        }
    }

    private static void loop() {
        while (true) {
            Runnable action;
            synchronized (lock) {
                while (held || queue.isEmpty()) {
                    try {
                        lock.wait();
                    } catch (InterruptedException e) {
                        return;
                    }
                }
                action = queue.poll();
                running++;
            }
            try {
                action.run();
            } catch (Throwable failure) {
                CallLog.record("ui-thread threw " + failure);
            } finally {
                synchronized (lock) {
                    running--;
                    lock.notifyAll();
                }
            }
        }
    }
}
