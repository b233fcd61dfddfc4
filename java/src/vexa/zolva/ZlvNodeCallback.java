package vexa.zolva;

/**
 * Callback of node selection (slot 12).  Open nodes are numbered from 0;
 * selectNode makes the search process the given one next.
 */
public abstract class ZlvNodeCallback extends ZlvControlCallback {
    protected native int getNodeId(int node);
    protected native double getObjValue(int node);
    protected native double getEstimatedObjValue(int node);
    protected native int getDepth(int node);
    protected native double getInfeasibilitySum(int node);
    protected native int getNinfeasibilities(int node);
    protected native int getBranchIndex(int node);
    protected native void selectNode(int node);
}
