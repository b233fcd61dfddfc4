package vexa.zolva;

/**
 * Callback of the node heuristic (slot 13): it may change bounds of the
 * node LP, solve it (method 1 primal, 3 network, 4 barrier, else dual) and
 * propose a solution, which the search checks before accepting it.
 */
public abstract class ZlvHeuristicCallback extends ZlvControlCallback {
    protected native int getZolvaStatus();
    protected native void solve(int method);
    protected native void setBounds(int[] vars, double[] lbs, double[] ubs, int count);
    /**
     * Proposes the node LP solution with vals[i] at vars[i] for i from start
     * to start + count - 1, and objValue as its objective value.
     */
    protected native void setSolution(int[] vars, double[] vals, int start, int count,
            double objValue);
}
