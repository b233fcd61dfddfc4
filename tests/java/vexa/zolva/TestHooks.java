package vexa.zolva;

/** Native helpers of the tests; see tests/java/native/test_hooks.cpp. */
final class TestHooks {
    static {
        System.load(System.getProperty("zolva.testhooks"));
    }

    private TestHooks() {
    }

    static final int RESULTS = 0;
    static final int WARNING = 1;
    static final int ERROR = 2;
    static final int LOG = 3;

    /** A model of the library's test data (tests/data). */
    static String data(String name) {
        return System.getProperty("zolva.testdata") + "/" + name;
    }

    /** A model of the binding's test data (tests/java/data). */
    static String javaData(String name) {
        return System.getProperty("zolva.javadata") + "/" + name;
    }

    static String tmp(String name) {
        return System.getProperty("zolva.tmp") + "/" + name;
    }

    static int readModel(ZolvaI z, String path) {
        return readModel(z._impl, z, path);
    }

    static int writeBasis(ZolvaI z, String path) {
        return writeBasis(z._impl, z, path);
    }

    static int loadUnnamed(ZolvaI z, int rows) {
        return loadUnnamed(z._impl, z, rows);
    }

    /** Gives the object the model of loadUnnamed (one row) on arrays of the
     *  caller's, where the library can add columns but cannot make a MIP. */
    static int loadOnCallerArrays(ZolvaI z) {
        return loadOnCallerArrays(z._impl, z);
    }

    static void print(ZolvaI z, int channel, String text) {
        print(z._impl, z, channel, text);
    }

    static int numRows(ZolvaI z) {
        return numRows(z._impl);
    }

    static int installedCallbacks(ZolvaI z) {
        return installedCallbacks(z._impl);
    }

    static final int PROB_TYPE = 0;
    static final int INTEGER_COUNT = 1;
    static final int NONZEROS = 2;
    static final int COLUMNS = 3;
    static final int ROWS = 4;
    static final int COLUMN_TYPE = 5;
    static final int SENSE = 6;
    static final int SOS_SETS = 7;
    static final int FIX_BASIS = 8;

    static int query(ZolvaI z, int code) {
        return query(z._impl, code, 0);
    }

    static char columnType(ZolvaI z, int j) {
        return (char) query(z._impl, COLUMN_TYPE, j);
    }

    static double lower(ZolvaI z, int j) {
        return value(z._impl, -1, j, false);
    }

    static double upper(ZolvaI z, int j) {
        return value(z._impl, -1, j, true);
    }

    static double coef(ZolvaI z, int i, int j) {
        return value(z._impl, i, j, false);
    }

    static String storedName(ZolvaI z, char kind, int index) {
        return storedName(z._impl, kind, index);
    }

    /** Sense (as a char code), right-hand side and range value of row i. */
    static double[] rowForm(ZolvaI z, int i) {
        return rowForm(z._impl, i);
    }

    /** Sense, right-hand side and nonzero count of each stored cut. */
    static double[] cutRows(ZolvaI z, boolean lazy) {
        return cutRows(z._impl, lazy);
    }

    private static native double[] rowForm(long impl, int i);
    private static native double[] cutRows(long impl, boolean lazy);
    private static native int query(long impl, int code, int index);
    private static native double value(long impl, int i, int j, boolean upper);
    private static native String storedName(long impl, char kind, int index);

    /** The status a solve native stores for a status of the library. */
    static native int lpStatusOfMipStatus(int status);

    static native int multiplyInts(int[] a, boolean writeBack, boolean failAfter);
    static native int[] minMax(int[] a);
    static native void gather(int[] index, int[] ints, double[] doubles);
    static native int[] growCapacities(int reserve, int[] steps);

    private static native int readModel(long impl, ZolvaI z, String path);
    private static native int writeBasis(long impl, ZolvaI z, String path);
    private static native int loadUnnamed(long impl, ZolvaI z, int rows);
    private static native int loadOnCallerArrays(long impl, ZolvaI z);
    private static native void print(long impl, ZolvaI z, int channel, String text);
    private static native int numRows(long impl);
    private static native int installedCallbacks(long impl);
}
