package org.sayitright.standin;

/** Overloads, fields and failures for checking the bridge itself. */
public class Probe {
    public static final String NAME = "probe";
    public static int counter = 7;
    public static boolean flag = true;
    public static float ratio = 0.5f;
    public static long big = 1L;
    public static Object nothing = null;
    public int notStatic = 1;

    private final String label;

    public Probe() {
        this("default");
    }

    public Probe(String label) {
        this.label = label;
    }

    public Probe(int number) {
        this.label = "int " + number;
    }

    public String label() {
        return label;
    }

    @Override
    public String toString() {
        return "Probe(" + label + ")";
    }

    public String pick(String value) { return "String"; }
    public String pick(CharSequence value) { return "CharSequence"; }
    public String pick(Object value) { return "Object"; }
    public String pick(Probe value) { return "Probe"; }
    public String pick(int value) { return "int"; }
    public String pick(long value) { return "long"; }
    public String pick(boolean value) { return "boolean"; }
    public String pick(float value) { return "float"; }
    public String pick(double value) { return "double"; }

    public static String widen(long value) { return "long " + value; }
    public static String widen(double value) { return "double " + value; }
    public static String boxed(Object value) { return value.getClass().getName() + " " + value; }
    public static String describe(Object value) { return value == null ? "null" : value.toString(); }
    public static String echo(String value) { return value; }
    public static int length(String value) { return value.length(); }
    public static boolean not(boolean value) { return !value; }
    public static float twice(float value) { return 2f * value; }
    public static long bigValue() { return 1L << 40; }
    public static Object none() { return null; }
    public static void fail(String message) { throw new IllegalArgumentException(message); }
    public static String threadName() { return Thread.currentThread().getName(); }

    public static void runOn(Runnable action, String threadName) throws InterruptedException {
        Thread thread = new Thread(action, threadName);
        thread.start();
        thread.join();
    }

    public static void runTwice(Runnable action) {
        action.run();
        action.run();
    }

    public static String runCatching(Runnable action) {
        try {
            action.run();
            return "ok";
        } catch (RuntimeException failure) {
            return failure.toString();
        }
    }
}
