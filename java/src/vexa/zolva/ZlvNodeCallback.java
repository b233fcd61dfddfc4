package vexa.zolva;

/** Callback of node selection (slot 12). */
public abstract class ZlvNodeCallback extends ZlvControlCallback {
}
