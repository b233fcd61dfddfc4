package vexa.zolva;

/** Callback of the node LP solve (slot 15). */
public abstract class ZlvSolveCallback extends ZlvControlCallback {
}
