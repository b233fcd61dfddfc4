package vexa.zolva;

/**
 * Callback of the node LP solve (slot 15): it may give the node LP a start,
 * solve it (methods as the heuristic callback's) and have the search use
 * that solution.
 */
public abstract class ZlvSolveCallback extends ZlvControlCallback {
    protected native int getZolvaStatus();
    protected native void solve(int method);
    protected native void useSolution();
    protected native void setVectors(double[] x, int[] xVars, int xStart, int xCount,
            double[] pi, int[] piRows, int piStart, int piCount);
}
