package vexa.zolva;

/**
 * Callback of branching (slot 10).  The search proposes its branches;
 * the callback may keep them, make its own with makeBranch (direction 1
 * raises a lower bound, any other lowers an upper bound; fractional bounds
 * are rounded outwards) or prune the node.
 */
public abstract class ZlvBranchCallback extends ZlvControlCallback {
    protected native int getNodeId();
    protected native int getNbranches();
    /** '0' for a branch on a column, '1' or '2' on an SOS of that type. */
    protected native int getIntBranchType();
    /** Element i of each array receives the bound changes of branch i. */
    protected native void getBranches(int[][] vars, double[][] bounds, int[][] dirs);
    /** Returns the sequence number of the child the branch makes. */
    protected native int makeBranch(int count, int[] vars, double[] bounds, int[] dirs,
            double estimate);
    protected native void prune();
}
