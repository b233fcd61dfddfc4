package vexa.zolva;

/** Callback of branching (slot 10). */
public abstract class ZlvBranchCallback extends ZlvControlCallback {
}
