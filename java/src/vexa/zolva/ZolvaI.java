package vexa.zolva;

import vexa.vantrel.VexException;

/**
 * One optimization problem of the Zolva library with the environment that
 * holds its parameters.  The native side of the object lives in the native
 * library {@code zolvajni}; {@code _impl} holds its address, 0 while the
 * object has none.
 *
 * <p>Natives whose name starts with an underscore return a status: 0 on
 * success, -999 when the object has no native side, 1001 when a Java array
 * or string could not be accessed, else the library's status.  The other
 * natives raise {@link VexException}.
 *
 * <p>The library reaches back into Java through {@link #out}, {@link #warn},
 * {@link #getRowName}, {@link #getColName} and {@link #callCallback}; a
 * subclass may override the first four.
 */
public class ZolvaI implements AutoCloseable {
    /** Number of callback slots; see {@link #setCallback}. */
    public static final int CALLBACK_SLOTS = 18;

    static {
        String path = System.getProperty("zolva.jni.library");
        if (path != null) {
            System.load(path);
        } else {
            System.loadLibrary("zolvajni");
        }
    }

    long _impl;
    ZlvCallback[] _cb = new ZlvCallback[CALLBACK_SLOTS];

    /** The library's infinity, as init reported it. */
    public final double infinity;

    /** Makes the native side; raises VexException when that fails. */
    public ZolvaI() {
        double[] inf = new double[1];
        int status = init(inf);
        if (status != 0) {
            throw new VexException("exception for ZOLVA error code " + status);
        }
        infinity = inf[0];
    }

    /** An object without native side until {@link #init} runs. */
    ZolvaI(boolean withoutPeer) {
        infinity = 0.0;
    }

    /** Frees the native side; a second close does nothing. */
    @Override
    public void close() {
        if (_impl != 0) {
            finit();
        }
    }

    /**
     * Puts a callback into a slot (null empties it).  Slots: 0 presolve,
     * 1 primal simplex, 2 dual simplex, 3 barrier, 4 crossover, 5 network,
     * 6 MIP information, 7 probing, 8 fractional cuts, 9 disjunctive cuts,
     * 10 branch, 11 user cuts, 12 node, 13 heuristic, 14 incumbent,
     * 15 node solve, 16 lazy constraints, 17 flow and MIR cuts.
     */
    public void setCallback(int slot, ZlvCallback callback) {
        _cb[slot] = callback;
    }

    /** Receives every message of the library's results channel. */
    protected void out(String message) {
        System.out.print(message);
    }

    /** Receives every message of the library's warning channel. */
    protected void warn(String message) {
        System.err.print(message);
    }

    /** The name the library uses for row i when the problem has no row names. */
    protected String getRowName(int i) {
        return "c" + (i + 1);
    }

    /** The name the library uses for column j when the problem has no column names. */
    protected String getColName(int j) {
        return "x" + (j + 1);
    }

    /**
     * Runs the callback of a slot; called by the library during a solve.  The
     * slot may have been emptied meanwhile, or the array replaced.
     */
    void callCallback(int slot) {
        ZlvCallback[] slots = _cb;
        if (slots != null && slot < slots.length && slots[slot] != null) {
            slots[slot].main();
        }
    }

    // Object lifetime.  init on an object that has its native side already
    // answers 1003 and keeps it; finit frees it first.
    public native int init(double[] infinityOut);
    public native void finit();
    public native int _clearModel();

    // Solves; the outcome is read with getZolvaStatus.
    public native int _solve();
    public native int _solveRelaxed();
    public native int _solveFixed();
    public native int _solveZeroedQP();
    public native int getZolvaStatus();
    public native int getZolvaSubStatus();
    public native int getMethod();
    public native int getSubMethod();

    // Model building.  Counts name how many entries of each array are read
    // (begins: count + 1); an array shorter than that answers 1003.
    public native int _setNZ(int row, int col, double value);
    public native int _setNZs(int count, int[] rows, int[] cols, double[] values);
    public native int _setObjCoef(int col, double value);
    public native int _setObjCoefs(int count, int[] cols, double[] values);
    public native int _setObjective(double[] values);
    public native int _setLb(int col, double value);
    public native int _setUb(int col, double value);
    public native int _setType(int col, char type);
    public native void setSense(int sense);
    public native void setFixBasis(int flag);
    public native int _newColumns(int count, double[] lb, double[] ub, byte[] types);
    public native int _addNZs(int count, int[] rows, int[] cols, double[] values);
    public native int _delRows(int begin, int end);
    public native int _delRows(int[] flags);
    public native int _delColumns(int begin, int end);
    public native int _delColumns(int[] flags);
    public native int _addSOSs(int count, byte[] types, int[] priorities, int[] begins,
            int[] members, double[] weights);
    public native int _delSOSs(int[] flags);

    // Rows given by two sides; a side at or beyond 1e20 in magnitude is
    // absent.  begins has count + 1 entries, the last the number of nonzeros.
    public native int _addRows(int count, double[] lower, double[] upper, int[] begins,
            int[] indices, double[] values);
    public native int _addCuts(int count, double[] lower, double[] upper, int[] begins,
            int[] indices, double[] values, int lazy);
    public native int _delCuts(int lazy);
    public native int _setLHS(int row, double lower);
    public native int _setRHS(int row, double upper);
    public native int _setLRHS(int row, double lower, double upper);

    // Model queries.  Counts raise VexException without a native side; the
    // size queries tell how many entries the array queries need, whose begin
    // arrays hold one entry per item and the total after them.
    public native int getNNZs();
    public native int getNintVars();
    public native int getNbinVars();
    public native int getNsemiContVars();
    public native int getNsemiIntVars();
    public native int getNiterations();
    public native int getNbarrierIterations();
    public native int getNphaseOneIterations();
    public native int getNcrossDExch();
    public native int getNcrossDPush();
    public native int getNcrossPExch();
    public native int getNcrossPPush();
    public native int getNdualSuperbasics();
    public native int getNprimalSuperbasics();
    public native int getNcliques();
    public native int getNcovers();
    public native int getNnodes();
    public native int getNnodesLeft();
    public native int getIncumbentNode();
    public native int _getNcols();
    public native int _getNrows();
    public native int _getNSOSs();
    public native int _getProbType();
    public native int _getSense();
    public native int _getSOSNZnum(int begin, int end);
    public native int _getRowNZnum(int begin, int end);
    public native int _getColumnNZnum(int begin, int end);
    public native int _getSOSs(int begin, int end, byte[] types, int[] priorities, int[] begins,
            int[] members, double[] weights);
    public native int _getRows(int begin, int end, double[] lower, double[] upper, int[] begins,
            int[] indices, double[] values);
    public native int _getColumns(int begin, int end, int[] begins, int[] indices,
            double[] values);
    public native int _getVariables(int n, double[] objective, double[] lower, double[] upper,
            byte[] types);

    // Model files and names.
    public native int _readModel(String fileName);
    public native int _writeModel(String fileName);
    public native int _installNames(String objName, String[] names, int begin, int count,
            char kind);

    // Parameters, version and messages.
    public native int _setIntParam(int number, int value);
    public native int _getIntParam(int number, int[] out);
    public native int _minIntParam(int number, int[] out);
    public native int _maxIntParam(int number, int[] out);
    public native int _defIntParam(int number, int[] out);
    public native int _setDoubleParam(int number, double value);
    public native int _getDoubleParam(int number, double[] out);
    public native int _minDoubleParam(int number, double[] out);
    public native int _maxDoubleParam(int number, double[] out);
    public native int _defDoubleParam(int number, double[] out);
    public native int _setStringParam(int number, String value);
    public native int _getStringParam(int number, String[] out);
    public native int _defStringParam(int number, String[] out);
    public native void setDefaults();
    public native String getVersion();
    public native String _getErrorMessage();
    public native String _getErrorMessage(int code);

    // Names the problem carries (deleted from it when probName is given) and
    // the branching priority order.
    public native int _getDelNames(String[] probName, String[] objName, String[] colNames,
            String[] rowNames, int begin, int end);
    public native int _getOrderNum();
    public native int _getOrder(int[] indices, int[] priorities, int[] directions);
    public native int _copyOrder(int[] indices, int[] priorities, int[] directions);
    public native int _writeOrder(String fileName);

    // Solution.  Scalars come in element 0; a range begin..end fills entries
    // 0..end-begin.
    public native int _getObjValue(double[] out);
    public native int _getBestObjValue(double[] out);
    public native int _getCutoff(double[] out);
    public native int _getX(int begin, int end, double[] x);
    public native int _getAX(int begin, int end, double[] ax);
    public native int _getPi(int begin, int end, double[] pi);
    public native int _getSlacks(int begin, int end, double[] slacks);
    public native int _getReducedCosts(int begin, int end, double[] dj);
    public native int _getBase(int[] cstat, int[] rstat);
    public native int _setBase(int[] cstat, int[] rstat);
    public native int _copyStart(double[] x, double[] dj, int[] colind, int colstart,
            int colcount, double[] slacks, double[] pi, int[] rowind, int rowstart,
            int rowcount);
    public native int _getRay(double[] ray);

    // Analysis of the solved problem.  Ranging arrays get entry k for row or
    // column begin + k; a quality item comes in element 0 of first (a
    // column), second (a row) and value, the unused place staying -1; IIS
    // sizes in sizes[0] (rows) and sizes[1] (columns).
    public native int _rhssa(int begin, int end, double[] lower, double[] upper);
    public native int _boundsa(int begin, int end, double[] lblower, double[] lbupper,
            double[] ublower, double[] ubupper);
    public native int _rangesa(int begin, int end, double[] lblower, double[] lbupper,
            double[] ublower, double[] ubupper);
    public native int _objsa(int begin, int end, double[] lower, double[] upper);
    public native int _getQuality(int id, int[] first, int[] second, double[] value);
    public native int _getIISsize(int[] sizes);
    public native int _getIIS(int[] rowind, int[] rowbdstat, int[] colind, int[] colbdstat);

    // Quadratic objective: count triplets (first[k], second[k], values[k]),
    // (i, j) and (j, i) naming the same symmetric pair; read back column by
    // column, begins getting n + 1 entries.
    public native int _setQ(int count, double[] values, int[] first, int[] second);
    public native int _getQPNZnum();
    public native int _getQP(int[] begins, int[] indices, double[] values);
}
