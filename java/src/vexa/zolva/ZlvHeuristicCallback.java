package vexa.zolva;

/** Callback of the node heuristic (slot 13). */
public abstract class ZlvHeuristicCallback extends ZlvControlCallback {
}
